; MACROS - a fill routine and its callers, with the repeated parts written once as
; macros: saving and restoring a group of registers, a call with its arguments set up,
; a counted loop, and the entries of a table of routines.
;   FILL  in:  IX = address of the first byte, $6 = number of bytes (1 to 255),
;              $7 = the byte to store
; DEMO fills two buffers and ends with the table that names its routines.

BUFFER: EQU     &H6000          ; the area that DEMO fills

; Pushes three registers on the system stack; POP3 takes them back in reverse.
PUSH3:  #MACRO  A,B,C
        PHS     \A
        PHS     \B
        PHS     \C
        #ENDM
POP3:   #MACRO  A,B,C
        PPS     \C
        PPS     \B
        PPS     \A
        #ENDM

; Calls ROUTINE with IX at ADDRESS, $6 = COUNT and $7 = BYTE.
INVOKE: #MACRO  ROUTINE,ADDRESS,COUNT,BYTE
        PRE     IX,\ADDRESS
        LD      $6,\COUNT
        LD      $7,\BYTE
        CAL     \ROUTINE
        #ENDM

; Counts REG down by one and jumps back to TARGET until it reaches 0; every use has
; its own label for the end of the loop.
COUNTDN: #MACRO REG,TARGET
        SB      \REG,1
        JR      Z,DONE\@
        JR      \TARGET
DONE\@:
        #ENDM

; A table entry: the address of a routine and its name in 4 characters.
ENTRY:  #MACRO  ROUTINE,NAME
        DW      \ROUTINE
        DB      \NAME
        #ENDM

        ORG     &H7000
        START   DEMO
DEMO:   PUSH3   $5,$6,$7
        INVOKE  FILL,BUFFER,16,&H55
        INVOKE  FILL,BUFFER+16,8,0
        POP3    $5,$6,$7
        RTN

FILL:   LD      $5,0            ; no displacement
NEXT:   STI     $7,(IX+$5)      ; store the byte; IX moves on to the next one
        COUNTDN $6,NEXT
        RTN

TABLE:  ENTRY   DEMO,"DEMO"
        ENTRY   FILL,"FILL"

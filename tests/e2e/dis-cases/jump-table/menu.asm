; MENU - print a title, then run command $2 (0 to 2) through a table of their
; addresses. The table and the title are data; the commands are reached only
; through JP $0, which tracing cannot follow.
        ORG     &H7000
        START   MAIN
MAIN:   PRE     IX,TITLE
        CAL     PRINT
        LD      $2,2
        AD      $2,$2           ; two bytes a command
        LD      $3,0
        PRE     IZ,TABLE
        LDW     $0,(IZ+$2)      ; the command's address
        JP      $0
TITLE:  DB      "MENU: PICK ONE",0
PRINT:  LDI     $4,(IX+$31)     ; $31 is 0 (through SX)
        SBC     $4,$31
        JR      Z,DONE
        STL     $4
        JR      PRINT
DONE:   RTN
CMD0:   LD      $5,0
        RTN
CMD1:   LD      $5,1
        SBW     $0,$0
        RTN
CMD2:   ADW     $6,$30
        JR      CMD1
TABLE:  DW      CMD0,CMD1,CMD2

; Adds up the bytes of the blocks listed in TABLE and prints the 16-bit sum.
; Each block starts with its length.
PUTHEX: EQU     &H0BE7          ;ROM: prints $0 as two hex digits
        ORG     &H7000
        START   MAIN
MAIN:   PRE     IX,TABLE        ;IX walks the table of block addresses
        LDW     $10,0           ;the sum
        LD      $20,3           ;blocks to go
NEXT:   LDIM    $2,(IX+$SZ),2   ;$2,$3: the next block
        PRE     IZ,$2
        LDI     $21,(IZ+$SZ)    ;its length
        LD      $5,0
BYTE:   LDI     $4,(IZ+$SZ)
        ADW     $10,$4
        SB      $21,1
        JR      NZ,BYTE
        SB      $20,1
        JP      NZ,NEXT
        LDW     $6,RESULT
        PRE     IZ,$6
        STM     $10,(IZ+$SZ),2  ;keep the sum
        CAL     SHOW
        RTN

SHOW:   LD      $0,$11          ;high byte first
        CAL     PUTHEX
        LD      $0,$10
        JP      PUTHEX

RESULT: DS      2
TABLE:  DW      BLOCK1,BLOCK2,BLOCK3
BLOCK1: DB      3,1,2,3
BLOCK2: DB      2,&H10,&H20
BLOCK3: DB      4,&HFF,&HFE,&HFD,&HFC

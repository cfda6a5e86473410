; Word mode: addresses count 16-bit words and every instruction fills whole words.
        ORG     &H0100
        START   BEGIN
BEGIN:  LDW     $2,TABLE
LOOP:   LDI     $4,(IZ+$SZ)
        JR      NZ,LOOP         ;one word back from its own word
        CAL     NC,BEGIN        ;the high byte of the address comes last
        JP      DONE
        NOP
DONE:   RTN
TABLE:  DW      BEGIN,DONE

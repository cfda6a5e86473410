; hd61700-as checksum.asm /o CHECKSUM.EXE
; disassembled by hd61700-dis 0.45 from checksum.bas (.bas object text): 41 bytes at &H7000

        #EU
        ORG     &H7000
        START   L7000
L7000:  PRE     IX,&H6000
        LD      $6,&HC8
        CAL     L7012
        PRE     IZ,L7027
        STW     $2,(IZ+$5)
        RTN
L7012:  LDW     $2,&H0000
        LD      $5,&H00
L7019:  SB      $6,&H01
        JR      C,L7026
        LDI     $4,(IX+$5)
        ADW     $2,$4
        JR      L7019
L7026:  RTN
L7027:  ADC     $0,#0

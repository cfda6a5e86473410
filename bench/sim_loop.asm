; The simulator's benchmark loop: 100 x 65536 rounds of a load and a store through an
; index register, byte and word arithmetic and logic, and a relative jump - 7
; instructions a round, 45,875,702 in all, the same count as sim65_loop.s runs.
        ORG     &H7000
        START   MAIN
MAIN:   LD      $10,100
AGAIN:  LDW     $8,&H0000
        PRE     IX,&H6000
        PRE     IZ,&H6100
LOOP:   LD      $4,(IX+$8)
        AD      $4,$SY
        ST      $4,(IZ+$8)
        XR      $5,$4
        ADW     $2,$4
        SBW     $8,$SY
        JR      NZ,LOOP
        SB      $10,$SY
        JR      NZ,AGAIN
        RTN

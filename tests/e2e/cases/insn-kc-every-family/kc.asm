; One line of every family in the KC dialect, then the KC ways of writing;
; each comment holds the bytes.
        ORG     &H1000
TOP:    LD      $1,$31          ;0201
K1:     LD      $1,$2,JR K1     ;02E10283
        ST      $1,($SZ)        ;1041
        STL     $3              ;1203
K2:     BIU     $3,JR K2        ;18E382
        GST     IA,$4           ;1F04
K3:     PSR     SY,$2,JR K3     ;15A282
        ST      $2,(IX+$31)     ;2002
        LDI     $3,(IZ-$4)      ;2BE304
        PHU     $5              ;2705
        SBC     (IZ+$30),$6     ;3B26
        XR      $1,&H0F         ;4F010F
        JP      UZ,TOP          ;330010
        CAL     TOP             ;770010
K4:     JR      NZ,K4           ;B481
        RTN     C               ;F5
        LDD     $1,(IZ-100)     ;6D8164
        SB      (IX-&H20),$7    ;7E8720
        ORCM    $2,$SX,3        ;C60240
K5:     ORCM    $2,$9,3,JR K5   ;C6E24983
        PPOM    $4,8            ;D404E0
        STIM    $2,(IX+$0),4    ;E24260
        FST                     ;FA
        SBBM    $1,7,2          ;CB0127
        PSR     SX,7            ;5507
        STW     &HBEEF,($SX)    ;D000EFBE
        LDW     $8,&H4321       ;D1082143
        PRE     US,&H1000       ;D6600010
        BDN                     ;D9
        JP      ($6)            ;DF06
; Without a third operand LDM and STM are LDD and STD (STMW, LDMW: STDW, LDDW).
        LDM     $1,(IX+$2)      ;2C6102
        STM     $3,(IZ-$31)     ;2583
        STMW    $1,(IX+$5)      ;A46105
        ldmw    $2,(IZ+$SY)     ;AD22
; A byte count in parentheses after a word mnemonic makes a multi-byte operation.
        ADBW    $1,$2(4)        ;C86162
        LDW     $3,$31(2)       ;C20320
        LDW     $1,(IX+$2)(4)   ;E86162
        LDMW    $1,(IX+$2)(3)   ;EC6142
        STMW    $1,(IZ-$3)(8)   ;E5E1E3
        PPOW    $1(5)           ;D40180
        STLW    $2(2)           ;D20220
        ADBCW   $1,$2(3)        ;C06142

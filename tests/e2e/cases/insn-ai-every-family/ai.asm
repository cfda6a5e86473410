; Every family of the instruction set in the AI dialect; each comment holds the bytes.
ROM:    EQU     &H0123
        ORG     &H7000
TOP:    ADC     $1,$31          ;0001
        SBC     $2,$30          ;0122
        LDC     $3,$0           ;0343
        ANC     $4,$5           ;046405
J1:     NAC     $1,$31,JR J1    ;058182
        ORC     $2,$30,JR J2    ;06A201
J2:     XRC     $2,$9,JR J2     ;07E20983
        AD      $3,$4           ;086304
        SB      $5,$SY          ;0925
        ADB     $6,$0           ;0A46
        SBB     $7,$8           ;0B6708
        AN      $1,$2           ;0C6102
        NA      $1,$2           ;0D6102
        OR      $1,$2           ;0E6102
        XR      $1,$2           ;0F6102
        ST      $1,($31)        ;1001
        LD      $2,($5)         ;116205
J3:     LD      $3,($SY),JR J3  ;11A382
        STL     $3              ;1203
J4:     LDL     $4,JR J4        ;138482
        PPO     $1              ;1401
        PFL     $2              ;1442
        PSR     SX,$3           ;1503
        PST     UA,$4           ;1664
J5:     PST     IE,$5,JR J5     ;17A582
        ROD     $1              ;1801
        ROU     $2              ;1822
        BID     $3              ;1843
        BIU     $7              ;1867
        DID     $2              ;1A02
        DIU     $2              ;1A22
        BYD     $2              ;1A42
        BYU     $3              ;1A63
        CMP     $1              ;1B01
        INV     $2              ;1B42
        GPO     $3              ;1C03
        GFL     $4              ;1C44
        GSR     SZ,$1           ;1D41
        GST     PD,$2           ;1E22
        GST     TM,$3           ;1F63
        ST      $1,(IX+$31)     ;2001
        STI     $2,(IZ-$7)      ;23E207
        STD     $3,(IX-$30)     ;24A3
        PHS     $1              ;2601
        PHU     $2              ;2702
        LD      $4,(IZ+$0)      ;2944
        LDI     $5,(IX+$9)      ;2A6509
        LDD     $6,(IZ-$31)     ;2D86
        PPS     $3              ;2E03
        PPU     $4              ;2F04
        JP      Z,TOP           ;300070
        JP      NC,TOP          ;310070
        JP      LZ,TOP          ;320070
        JP      UZ,TOP          ;330070
        JP      NZ,TOP          ;340070
        JP      C,TOP           ;350070
        JP      LNZ,TOP         ;360070
        JP      TOP             ;370070
        ADC     (IX+$31),$1     ;3801
        SBC     (IZ-$6),$2      ;3BE206
        AD      (IX-$30),$3     ;3CA3
        SB      (IZ+$0),$4      ;3F44
        ADC     $1,&H10         ;400110
        SBC     $1,&H10         ;410110
        LD      $2,'A'          ;420241
        LDC     $1,1            ;430101
        ANC     $1,1            ;440101
        NAC     $1,1            ;450101
        ORC     $1,1            ;460101
        XRC     $1,1            ;470101
        AD      $1,1            ;480101
        SB      $1,1            ;490101
        ADB     $1,1            ;4A0101
        SBB     $1,1            ;4B0101
        AN      $1,1            ;4C0101
        NA      $1,1            ;4D0101
        OR      $1,1            ;4E0101
J6:     XR      $3,&HFF,JR J6   ;4F83FF83
        ST      &H12,($SX)      ;500012
        ST      &H34,$5         ;510534
        STL     &H41            ;5241
        PPO     &H10            ;540010
        PFL     &H20            ;544020
        PSR     SZ,31           ;555F
        PST     IB,&HAA         ;5640AA
        PST     IA,&H55         ;570055
        BUPS    &H80            ;5880
        BDNS    1               ;5901
        SUP     2               ;5C02
        SDN     3               ;5D03
        ST      $1,(IX+5)       ;600105
        STI     $2,(IZ-6)       ;638206
        STD     $3,(IX-7)       ;648307
        LD      $4,(IZ+8)       ;690408
        LDI     $5,(ix+9)       ;6A0509
        LDD     $6,(IZ-10)      ;6D860A
        CAL     Z,ROM           ;702301
        CAL     NC,ROM          ;712301
        CAL     LZ,ROM          ;722301
        CAL     UZ,ROM          ;732301
        CAL     NZ,ROM          ;742301
        CAL     C,ROM           ;752301
        CAL     NLZ,ROM         ;762301
        CAL     ROM             ;772301
        ADC     (IX+1),$2       ;780201
        SBC     (IZ-2),$3       ;7B8302
        AD      (IX-3),$4       ;7C8403
        SB      (IZ+4),$5       ;7F0504
        ADCW    $1,$31          ;8001
        SBCW    $1,$30          ;8121
        LDW     $2,$5           ;826205
        LDCW    $1,$0           ;8341
        ANCW    $1,$2           ;846102
        NACW    $1,$2           ;856102
        ORCW    $1,$2           ;866102
        XRCW    $1,$2           ;876102
        ADW     $1,$2           ;886102
        SBW     $1,$2           ;896102
J7:     ADBW    $1,$2,JR J7     ;8AE10283
        SBBW    $1,$2           ;8B6102
        ANW     $1,$2           ;8C6102
        NAW     $1,$2           ;8D6102
        ORW     $1,$2           ;8E6102
        XRW     $1,$2           ;8F6102
        STW     $1,($SX)        ;9001
        LDW     $2,($3)         ;916203
        STLW    $1              ;9201
        LDLW    $2              ;9302
        PPOW    $3              ;9403
        PSRW    SY,$1           ;9521
        PRE     IX,$2           ;9602
        PRE     US,$3           ;9663
        PRE     SS,$4           ;9704
        RODW    $4              ;9804
        ROUW    $4              ;9824
        BIDW    $4              ;9844
        BIUW    $4              ;9864
        DIDW    $4              ;9A04
        DIUW    $4              ;9A24
        BYDW    $4              ;9A44
        BYUW    $5              ;9A65
        CMPW    $6              ;9B06
        INVW    $6              ;9B46
        GPOW    $7              ;9C07
        GFLW    $7              ;9C47
        GSRW    SX,$5           ;9D05
        GRE     IZ,$6           ;9E46
        GRE     KY,$7           ;9F67
        STW     $1,(IX+$31)     ;A001
        STIW    $2,(IZ-$3)      ;A3E203
        STDW    $3,(IX+$0)      ;A443
        PHSW    $1              ;A601
        PHUW    $2              ;A702
        LDW     $3,(IX+$30)     ;A823
        LDIW    $4,(IX-$31)     ;AA84
        LDDW    $4,(IZ+$5)      ;AD6405
        PPSW    $3              ;AE03
        PPUW    $4              ;AF04
J8:     JR      Z,J8            ;B081
        JR      NC,J9           ;B101
J9:     JR      LZ,J9           ;B281
        JR      UZ,+3           ;B303
        JR      NZ,-3           ;B483
        JR      C,J8            ;B58B
        JR      LNZ,J8          ;B68D
        JR      J8              ;B78F
        ADCW    (IX+$31),$1     ;B801
        SBCW    (IX+$5),$2      ;BA6205
        ADW     (IZ-$30),$3     ;BDA3
        SBW     (IZ+$0),$4      ;BF44
        ADBCM   $1,$31,2        ;C00120
        SBBCM   $2,$30,3        ;C12240
        LDM     $3,$0,4         ;C24360
        LDCM    $4,$5,5         ;C36485
J10:    ANCM    $1,$2,6,JR J10  ;C4E1A283
        NACM    $1,$2,2         ;C56122
        ORCM    $1,$2,2         ;C66122
        XRCM    $1,$2,2         ;C76122
        ADBM    $1,$2,8         ;C861E2
J11:    SBBM    $1,$31,2,JR J11 ;C9812083
        ADBM    $1,5,4          ;CA0165
J12:    SBBM    $2,31,8,JR J12  ;CB82FF83
        ANM     $1,$30,3        ;CC2140
        NAM     $1,$2,2         ;CD6122
        ORM     $1,$2,2         ;CE6122
        XRM     $2,$3,4,JR J13  ;CFE26301
J13:    STW     &H1234,($SZ)    ;D0403412
        LDW     $3,&H5678       ;D1037856
        STLM    $1,2            ;D20120
        LDLM    $2,3            ;D30240
        PPOM    $3,4            ;D40360
        PSRM    SX,$1,5         ;D50180
        PRE     IY,&H1000       ;D6200010
        PRE     SS,&H2000       ;D7000020
        BUP                     ;D8
        BDN                     ;D9
        DIDM    $1,2            ;DA0120
        DIUM    $1,2            ;DA2120
        BYDM    $1,2            ;DA4120
        BYUM    $2,8            ;DA62E0
        CMPM    $3,4            ;DB0360
        INVM    $4,5            ;DB4480
        SUP     $1              ;DC01
        SDN     $2              ;DD02
        JP      $3              ;DE03
        JP      ($4)            ;DF04
        STM     $1,(IX+$31),2   ;E00120
        STIM    $2,(IZ-$3),4    ;E3E263
        STDM    $3,(IX-$30),8   ;E4A3E0
        PHSM    $4,2            ;E60420
        PHUM    $5,3            ;E70540
        LDM     $1,(IZ+$0),4    ;E94160
        LDIM    $2,(IX+$4),5    ;EA6284
        LDDM    $3,(IZ-$SX),6   ;ED83A0
        PPSM    $4,7            ;EE04C0
        PPUM    $5,8            ;EF05E0
        RTN     Z               ;F0
        RTN     NC              ;F1
        RTN     LZ              ;F2
        RTN     UZ              ;F3
        RTN     NZ              ;F4
        RTN     C               ;F5
        RTN     LNZ             ;F6
        RTN                     ;F7
        NOP                     ;F8
        CLT                     ;F9
        FST                     ;FA
        SLW                     ;FB
        CANI                    ;FC
        RTNI                    ;FD
        OFF                     ;FE
        TRP                     ;FF
; The KC way of writing LDD: accepted with a warning in the AI dialect.
        LDM     $1,(IX+$2)      ;2C6102

; One line of every family in the EU dialect: #0, #1, #2 for SX, SY, SZ, CS for IB,
; L2..L8 for byte counts, a final L for multi-byte operations; each comment holds the bytes.
        ORG     &H2000
TOP:    LD      $1,#0           ;0201
E1:     LD      $1,$2,JR E1     ;02E10283
        LD      $1,(#0)         ;1101
        ST      $2,($3)         ;106203
        OCB     $3              ;1203
E2:     ICB     $4,JR E2        ;138482
        PCB     $1              ;1401
        PFL     $2              ;1442
        GFL     $4              ;1C44
        PST     CS,$1           ;1641
        PRA     #1,$2           ;1522
        GRA     #2,$3           ;1D43
        PRAW    #0,$1           ;9501
        GRAW    #1,$5           ;9D25
        GRE     KY,$7           ;9F67
        ST      $1,(IX+#0)      ;2001
        LDI     $2,(IZ-$5)      ;2BE205
        ADC     (IX+#2),$1      ;3841
        PHS     $1              ;2601
        LD      $1,&H10         ;420110
        JP      Z,TOP           ;300020
        CAL     NC,TOP          ;710020
E3:     JR      C,E3            ;B581
        RTN                     ;F7
        JPW     $3              ;DE03
        JPW     ($4)            ;DF04
        BUP     5               ;5805
        BDN     7               ;5907
        BUP                     ;D8
        BDN                     ;D9
        OCB     &H41            ;5241
        PCB     &H10            ;540010
        PFL     &H20            ;544020
        ST      &H12,(#0)       ;500012
        PST     IE,&H55         ;572055
        PRA     #2,31           ;555F
        LD      $4,(IZ+8)       ;690408
        AD      (IX-3),$4       ;7C8403
        LDL     $1,$2,L4        ;C26162
        ADBCL   $1,#0,L2        ;C00120
E4:     ANL     $1,$2,L3,JR E4  ;CCE14283
        ADBL    $1,5,L4         ;CA0165
        OCBL    $1,L3           ;D20140
        ICBL    $2,L8           ;D302E0
        PCBL    $3,L2           ;D40320
        PHSL    $4,L2           ;E60420
        DIDL    $1,L2           ;DA0120
        PRAL    #0,$1,L5        ;D50180
        STL     $1,(IX+$2),L4   ;E06162
        LDL     $1,(IZ-#1),L3   ;E9A140
        LDIL    $2,(IX+$3),L2   ;EA6223
        LDW     $1,$2           ;826102
        STW     $1,(#1)         ;9021
        PRE     IX,&H1234       ;D6003412
        NOP                     ;F8
        TRP                     ;FF

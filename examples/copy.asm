; COPY - move a block eight bytes at a time through the registers $10 to $17.
;   COPY   in:  IX = source, IZ = destination, $6 = number of 8-byte groups (1 to 255)
;   CLEAR  in:  IZ = destination, $6 = number of 8-byte groups (1 to 255)
; DEMO moves the 64 bytes at &H6000 to &H6100: it copies them, then clears
; the source.

FROM:   EQU     &H6000
TO:     EQU     &H6100
GROUPS: EQU     8               ; 8 groups of 8 bytes

        ORG     &H7100
        START   DEMO
DEMO:   PRE     IX,FROM
        PRE     IZ,TO
        LD      $6,GROUPS
        CAL     COPY
        PRE     IZ,FROM
        LD      $6,GROUPS
        JP      CLEAR           ; CLEAR returns to our caller

COPY:   LD      $5,0            ; no displacement: (IX+$5) is where IX points
NEXT:   LDIM    $10,(IX+$5),8   ; eight bytes into $10..$17, IX moves past them
        STIM    $10,(IZ+$5),8   ; and out of them again at IZ
        SB      $6,1
        JR      NZ,NEXT
        RTN

CLEAR:  LD      $5,0
        XRM     $10,$10,8       ; $10..$17 exclusive-or themselves: all zero
ZERO:   STIM    $10,(IZ+$5),8
        SB      $6,1
        JR      NZ,ZERO
        RTN

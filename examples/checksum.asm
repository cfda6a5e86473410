; CHECKSUM - the 16-bit sum of the bytes of a block, to check that a program
; loaded from DATA lines arrived intact.
;   CHECK  in:  IX = address of the first byte, $6 = number of bytes (0 to 255)
;          out: $2 (low byte) and $3 (high byte) = the sum; $5 = 0
; DEMO sums the 200 bytes at &H6000 and keeps the sum in RESULT.

BLOCK:  EQU     &H6000          ; the block to check
LENGTH: EQU     200             ; and its length in bytes

        ORG     &H7000
        START   DEMO
DEMO:   PRE     IX,BLOCK
        LD      $6,LENGTH
        CAL     CHECK
        PRE     IZ,RESULT
        STW     $2,(IZ+$5)      ; both bytes of the sum ($5 is 0)
        RTN

CHECK:  LDW     $2,0            ; the sum starts at 0
        LD      $5,0            ; high byte of each addend, and no displacement
LOOP:   SB      $6,1            ; one byte fewer to go
        JR      C,DONE          ; the count went below 0: all bytes added
        LDI     $4,(IX+$5)      ; the next byte; IX moves on to the one after it
        ADW     $2,$4           ; add $4 (low) and $5 (high) to the sum
        JR      LOOP
DONE:   RTN

RESULT: DS      2               ; the sum of the demonstration, low byte first

; A table of the squares' low bytes, a call with an optional argument, and a
; loop that stops early.
        ORG     &H7000
        START   MAIN

; CALLP ROUTINE[,ARG]: loads ARG into $1 when it is given, then calls ROUTINE.
CALLP:  #MACRO  ROUTINE,ARG
        #IFNB   \ARG
        LD      $1,\ARG
        #ENDIF
        CAL     \ROUTINE
        #ENDM

; CLEAR N: clears $0 up to $N-1, at most 4 registers.
CLEAR:  #MACRO  N
        #REPT   \N
        #IF     \#>=4
        #EXITM
        #ENDIF
        LD      $\#,0
        #ENDR
        #ENDM

MAIN:   CLEAR   2
        CLEAR   9
        CALLP   SHOW
        CALLP   SHOW,&H41
        RTN
SHOW:   RTN

SQUARES:
        #REPT   256
        DB      (\#*\#)&&HFF
        #ENDR

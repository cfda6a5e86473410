; HELLO - a message block for a display routine, placed at &H7000.
; A pointer table first, then the text, then a small work area.

        ORG     &H7000
        START   TABLE
TABLE:  DW      MESSAGE,MSGLEN  ; where the text is, and how long
MESSAGE:DB      "HELLO, WORLD!"
MSGEND: DB      &H0D,0
MSGLEN: EQU     MSGEND-MESSAGE
WORK:   DS      4               ; scratch bytes for the routine

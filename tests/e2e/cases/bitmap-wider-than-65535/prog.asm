        ORG     &H7000
PIC:    #INCBIN (wide.bmp)
AFTER:  NOP

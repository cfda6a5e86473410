        ORG     &H7000
; 65535 bytes do not fit below 10000h from here
PIC:    #INCBIN (wide.bmp)

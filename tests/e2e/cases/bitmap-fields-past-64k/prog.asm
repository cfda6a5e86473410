        ORG     &H7000
; pixel rows 64 KiB into the file
GAP:    #INCBIN (gap.bmp)
; a file size whose low 16 bits leave too few pixel bytes
TAIL:   #INCBIN (tail.bmp)
AFTER:  NOP

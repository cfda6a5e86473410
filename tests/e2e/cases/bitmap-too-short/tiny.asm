 ORG 0
 #INCBIN (tiny.bmp)

 ORG 0
 #INCBIN (four.bmp)

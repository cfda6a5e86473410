 ORG 0
 DB 1
 #INCBIN (empty.bin)

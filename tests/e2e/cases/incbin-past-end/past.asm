 ORG &HFFFE
 #INCBIN (three.bin)

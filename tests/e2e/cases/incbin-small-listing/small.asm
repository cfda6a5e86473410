 ORG &H2000
D1: #INCBIN (d1.bin)
D2: #INCBIN (d2.bin)
D4: #INCBIN (d4.bin)
D5: #INCBIN (d5.bin)

 ORG &H7000
DATA: #INCBIN (./prog.bin)

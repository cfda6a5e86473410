; a name meant as a label, written without its colon
 ORG &H7000
SIZE EQU 16 ; bytes per record

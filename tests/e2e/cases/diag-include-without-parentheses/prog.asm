; the file name of #INCLUDE stands in parentheses
 ORG &H7000
 #INCLUDE lib/a.asm

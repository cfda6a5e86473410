; a jump to a label written in other capitals
 ORG &H7000
Loop: NOP
 JP LOOP

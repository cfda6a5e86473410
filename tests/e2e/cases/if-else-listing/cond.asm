; conditional blocks
 ORG &H100
#IF 0
 DB 1
 DB 2
#ELSE
 DB 3
#ENDIF
#IF 1
 DB 4
#ELSE
 DB 5
#ELSE
 DB 6
#ENDIF
#if 0
#IF 1
 DB 7
#else
 DB 8
#ENDIF
#Else ;inner blocks stayed off
 DB 9
#endif

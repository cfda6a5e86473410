 ORG &H7000
 DB 1
#INCLUDE (prog.lst)
 DB 2

 ORG &H200
 DB 1
 #INCLUDE (a.inc)
 DB 2

; a program whose error lies two include files deep
 ORG &H7000
 #INCLUDE (lib/io.inc)
 DB 2

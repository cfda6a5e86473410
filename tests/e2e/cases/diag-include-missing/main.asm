 ORG 0
 #INCLUDE (absent.inc)

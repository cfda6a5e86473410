 ORG 0
 #INCLUDE (last.inc)
 DB 3
 #INCLUDE (ctrlz.inc)
 DB 6

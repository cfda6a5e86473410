; column example
        ORG     &H7000
LOOP:
WAIT:   ;label and comment

        START   DATA
DATA: DB 1,2,&H33 ;x
ABCDEFGHIJKL: DB 4
ABCDEFGHIJKLMNOP: DB 5
        DB      1,2,3,4,5
        DS      10
        DW      1234,DATA ;words

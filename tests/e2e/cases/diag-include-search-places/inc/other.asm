 DB 1 ; inc/ holds no lib/const.asm

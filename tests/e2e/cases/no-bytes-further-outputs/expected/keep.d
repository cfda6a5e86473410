keep.bas: keep.asm

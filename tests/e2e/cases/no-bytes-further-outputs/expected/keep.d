keep.lst: keep.asm

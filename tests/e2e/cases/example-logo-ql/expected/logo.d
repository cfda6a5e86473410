logo.ql: logo.asm \
  logo.inc \
  logo.bmp

logo.inc:

logo.bmp:

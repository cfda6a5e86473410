src/main.bas: src/main.asm \
  w.inc \
  src/s.inc \
  i1/one.inc \
  i1/nest.inc \
  i2/two.inc \
  i2/dir.inc \
  i2/data.bin

w.inc:

src/s.inc:

i1/one.inc:

i1/nest.inc:

i2/two.inc:

i2/dir.inc:

i2/data.bin:

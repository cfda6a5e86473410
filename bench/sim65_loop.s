; sim65's side of the simulator benchmark: 100 x 256 x 256 rounds of an indexed load and
; store, an add and a branch - 7 instructions a round, as in sim_loop.asm.
        .export _main
        .segment "CODE"
_main:  lda #100
        sta count2
again:  lda #0
        sta count
outer:  ldx #0
        ldy #0
inner:  lda $1000,x
        clc
        adc #1
        sta $1100,x
        inx
        dey
        bne inner
        dec count
        bne outer
        dec count2
        bne again
        lda #0
        tax
        rts
        .segment "DATA"
count:  .byte 0
count2: .byte 0

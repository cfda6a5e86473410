; LOGO - copy a 16 x 16 picture into a picture buffer. The picture is the
; monochrome bitmap logo.bmp (made by make_logo_bmp.py), turned by #INCBIN
; into bytes of 8 vertical pixels: for each band of 8 rows, one byte per
; column from left to right, the top pixel in bit 7.
; Assemble it in this directory: #INCLUDE and #INCBIN open their files by
; the names written here, from the current directory.

#INCLUDE (logo.inc)

        ORG     &H7200
        START   SHOW
SHOW:   PRE     IX,LOGO
        PRE     IZ,SCREEN
        LD      $5,0
        LD      $6,LOGO_SIZE
NEXT:   LDI     $4,(IX+$5)      ; a byte of the picture
        STI     $4,(IZ+$5)      ; into the buffer; IX and IZ move on
        SB      $6,1
        JR      NZ,NEXT
        RTN

LOGO:   #INCBIN (logo.bmp)

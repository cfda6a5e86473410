        ORG     &H7000
MAIN:   JP      MAIN

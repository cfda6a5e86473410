; STL written with its EU name
        ORG     &H7000
        OCB     $1
        RTN

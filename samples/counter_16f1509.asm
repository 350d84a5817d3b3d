; SPDX-License-Identifier: GPL-3.0-or-later
; Counts on PORTC of a PIC16F1509, a part without data EEPROM; a 128-entry table fills
; several write rows. Assemble: gpasm counter_16f1509.asm -o counter_16f1509.hex
        processor 16f1509
        include <p16f1509.inc>
        errorlevel -302
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _PWRTE_ON & _MCLRE_ON & _CP_OFF & _BOREN_ON & _CLKOUTEN_OFF & _IESO_OFF & _FCMEN_OFF
        __CONFIG _CONFIG2, _WRT_OFF & _STVREN_ON & _BORV_LO & _LPBOR_OFF & _LVP_OFF

        cblock 0x70
        count
        endc

        org 0
        goto start

        org 0x100
start:  banksel ANSELC
        clrf ANSELC
        banksel TRISC
        clrf TRISC
        clrf count
again:  movlw high table
        movwf PCLATH
        movf count, w
        call table
        banksel LATC
        movwf LATC
        incf count, f
        goto again

        org 0x200
table:  brw
        variable i
i = 0
        while i < .128
        retlw i ^ (i >> 1)              ; Gray code
i = i + 1
        endw
        end

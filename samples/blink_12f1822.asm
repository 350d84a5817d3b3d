; SPDX-License-Identifier: GPL-3.0-or-later
; Toggles RA2 of a PIC12F1822 with a busy-wait delay; a byte counter in the data
; EEPROM. Assemble: gpasm blink_12f1822.asm -o blink_12f1822.hex
        processor 12f1822
        include <p12f1822.inc>
        errorlevel -302
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _PWRTE_ON & _MCLRE_ON & _CP_OFF & _CPD_OFF & _BOREN_ON & _CLKOUTEN_OFF & _IESO_OFF & _FCMEN_OFF
        __CONFIG _CONFIG2, _WRT_OFF & _PLLEN_OFF & _STVREN_ON & _BORV_LO & _LVP_OFF

        cblock 0x70
        delay1, delay2
        endc

        org 0
        goto start

        org 0x10
start:  banksel ANSELA
        clrf ANSELA
        banksel TRISA
        bcf TRISA, 2
        banksel LATA
toggle: movlw 0x04
        xorwf LATA, f
        clrf delay1
        clrf delay2
wait:   decfsz delay1, f
        goto wait
        decfsz delay2, f
        goto wait
        goto toggle

        org 0xF000
        de 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07
        end

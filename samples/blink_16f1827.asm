; SPDX-License-Identifier: GPL-3.0-or-later
; Blinks the LEDs on PORTB of a PIC16F1827 through a pattern table, with a greeting
; in the data EEPROM. Assemble: gpasm blink_16f1827.asm -o blink_16f1827.hex
        processor 16f1827
        include <p16f1827.inc>
        errorlevel -302
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _PWRTE_ON & _MCLRE_ON & _CP_OFF & _CPD_OFF & _BOREN_ON & _CLKOUTEN_OFF & _IESO_OFF & _FCMEN_OFF
        __CONFIG _CONFIG2, _WRT_OFF & _PLLEN_OFF & _STVREN_ON & _BORV_LO & _LVP_OFF

        cblock 0x70
        step, delay1, delay2
        endc

        org 0
        goto start

        org 0x20
start:  banksel OSCCON
        movlw b'01101000'               ; 4 MHz internal oscillator
        movwf OSCCON
        banksel ANSELB
        clrf ANSELB
        banksel TRISB
        clrf TRISB
        clrf step
next:   movf step, w
        call pattern
        banksel LATB
        movwf LATB
        call wait
        incf step, f
        movlw 8
        subwf step, w
        btfsc STATUS, Z
        clrf step
        goto next

wait:   clrf delay1
        clrf delay2
wait1:  decfsz delay1, f
        goto wait1
        decfsz delay2, f
        goto wait1
        return

pattern:
        brw
        dt 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF

        org 0xF000
        de "Tarvane Halvren demo", 0
        end

; SPDX-License-Identifier: GPL-3.0-or-later
; PIC16F1938: 16384 FLASH words, 256 EEPROM bytes.
; Comments opened by a semicolon and an equals sign state what loading the assembled
; file must give (hex values):
; "model" FLASH words and EEPROM bytes, "flash" address and word, "config" both
; configuration words, "eeprom" address and byte. Every other cell stays erased.
;= model 16384 256
        processor 16f1938
        __config 0x8007, 0x09C4
        __config 0x8008, 0x1DFF
        org 0x0000
        goto 0x0004             ;= flash 0000 2804
        org 0x0004
        retfie                  ;= flash 0004 0009
        org 0x2000
        movlw 0xFF              ;= flash 2000 30FF
        dw 0x0ABC               ;= flash 2001 0ABC
        org 0x3FFF
        retlw 0x7F              ;= flash 3FFF 347F
        org 0xF000
        de 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90
;= eeprom 00 10
;= eeprom 01 20
;= eeprom 02 30
;= eeprom 03 40
;= eeprom 04 50
;= eeprom 05 60
;= eeprom 06 70
;= eeprom 07 80
;= eeprom 08 90
        end
;= config 09C4 1DFF

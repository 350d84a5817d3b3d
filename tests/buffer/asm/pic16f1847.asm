; SPDX-License-Identifier: GPL-3.0-or-later
; PIC16F1847: 8192 FLASH words, 256 EEPROM bytes.
; Comments opened by a semicolon and an equals sign state what loading the assembled
; file must give (hex values):
; "model" FLASH words and EEPROM bytes, "flash" address and word, "config" both
; configuration words, "eeprom" address and byte. Every other cell stays erased.
;= model 8192 256
        processor 16f1847
        __config 0x8007, 0x0F84
        __config 0x8008, 0x3713
        org 0x0000
        movlb 0x03              ;= flash 0000 0023
        clrw                    ;= flash 0001 0103
        return                  ;= flash 0002 0008
        org 0x0100
        dw 0x3FFF, 0x0001       ;= flash 0100 3FFF
                                ;= flash 0101 0001
        org 0x1000
        sleep                   ;= flash 1000 0063
        org 0x1FFF
        dw 0x2000               ;= flash 1FFF 2000
        org 0xF000
        de "Hi", 0x00, 0xFF, 0x7E
;= eeprom 00 48
;= eeprom 01 69
;= eeprom 02 00
;= eeprom 03 FF
;= eeprom 04 7E
        end
;= config 0F84 3713

; SPDX-License-Identifier: GPL-3.0-or-later
; PIC16F1826: 2048 FLASH words, 256 EEPROM bytes.
; Comments opened by a semicolon and an equals sign state what loading the assembled
; file must give (hex values):
; "model" FLASH words and EEPROM bytes, "flash" address and word, "config" both
; configuration words, "eeprom" address and byte. Every other cell stays erased.
;= model 2048 256
        processor 16f1826
        __config 0x8007, 0x3FE4
        __config 0x8008, 0x1EFF
        org 0x0000
        nop                     ;= flash 0000 0000
        movlw 0x12              ;= flash 0001 3012
        goto 0x0005             ;= flash 0002 2805
        dw 0x1234, 0x0000       ;= flash 0003 1234
                                ;= flash 0004 0000
        call 0x0123             ;= flash 0005 2123
        org 0x0010
        dw 0x2ABC               ;= flash 0010 2ABC
        org 0x07FF
        retlw 0x55              ;= flash 07FF 3455
        org 0xF000
        de 0x01, 0x02, 0xAB     ;= eeprom 00 01
                                ;= eeprom 01 02
                                ;= eeprom 02 AB
        end
;= config 3FE4 1EFF

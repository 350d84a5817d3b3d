; SPDX-License-Identifier: GPL-3.0-or-later
; PIC16F1613: 2048 FLASH words, no EEPROM, three configuration words, user IDs.
; Comments opened by a semicolon and an equals sign state what loading the assembled
; file must give (hex values): "model" FLASH words, EEPROM bytes and configuration
; words, "flash" address and word, "userid" the four words at 8000h-8003h, "config"
; the three configuration words. Every other cell stays erased.
;= model 2048 0 3
        processor 16f1613
        __config 0x8007, 0x3FE4
        __config 0x8008, 0x1EFF
        __config 0x8009, 0x3F7F
        __idlocs 0x5A0C         ;= userid 0005 000A 0000 000C
        org 0x0000
        movlw 0x12              ;= flash 0000 3012
        goto 0x0003             ;= flash 0001 2803
        dw 0x0000               ;= flash 0002 0000
        org 0x07FF
        retlw 0x55              ;= flash 07FF 3455
        end
;= config 3FE4 1EFF 3F7F

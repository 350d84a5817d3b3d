; SPDX-License-Identifier: GPL-3.0-or-later
; PIC16F628A, a classic 14-bit part: 2048 FLASH words, 128 EEPROM bytes, one
; configuration word at 2007h, user IDs at 2000h-2003h, EEPROM at 2100h (HEX byte
; addresses 4000h, 400Eh and 4200h). Lines opened by a semicolon and an equals sign
; state what loading the assembled file must give (hex values); "map classic" selects
; the classic memory map.
;= model 2048 128 1 classic
        processor 16f628a
        __config 0x3F10
        __idlocs 0xA5C3
        org 0x0000
        nop                     ;= flash 0000 0000
        movlw 0x12              ;= flash 0001 3012
        goto 0x0004             ;= flash 0002 2804
        dw 0x1234               ;= flash 0003 1234
        call 0x0123             ;= flash 0004 2123
        org 0x07FF
        retlw 0x55              ;= flash 07FF 3455
        org 0x2100
        de 0x01, 0x02, 0xAB     ;= eeprom 00 01
                                ;= eeprom 01 02
                                ;= eeprom 02 AB
        end
;= config 3F10
;= userid 000A 0005 000C 0003

; SPDX-License-Identifier: GPL-3.0-or-later
; PIC16F877A, a classic 14-bit part: 8192 FLASH words, 256 EEPROM bytes, one
; configuration word at 2007h (HEX byte address 400Eh), EEPROM at 2100h (4200h). Lines
; opened by a semicolon and an equals sign state what loading the assembled file must
; give (hex values).
;= model 8192 256 1 classic
        processor 16f877a
        __config 0x3F3A
        __idlocs 0x1234
        org 0x0000
        clrf 0x03               ;= flash 0000 0183
        goto 0x0800             ;= flash 0001 2800
        org 0x0800
        dw 0x3FFE, 0x0001       ;= flash 0800 3FFE
                                ;= flash 0801 0001
        org 0x1FFF
        retlw 0x55              ;= flash 1FFF 3455
        org 0x2100
        de 0x10, 0x20, 0xEE     ;= eeprom 00 10
                                ;= eeprom 01 20
                                ;= eeprom 02 EE
        end
;= config 3F3A
;= userid 0001 0002 0003 0004

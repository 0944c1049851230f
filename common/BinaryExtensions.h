// The extensions opened as binary files unless [EditorMisc] OpenAsBinary says otherwise: two lists as the program
// has always kept them, repetitions and the trailing blank included. The documents and the settings share it.
#pragma once

#include <QString>

inline QString DefaultBinaryExtensions() {
    return QStringLiteral(
        ".7z .ace .alz .arc .arj .bzip2 .cab .com .cpl .elf .eea .obj .exp .exe .msi .dll .ocx .sys .vxd .bmp .gz "
        ".sit .gzip .jar .lha .lzo .lzma .lzx .pak .rar .tar .tgz .gz .tib .zip .bpl .class .dcu .jar .vbx .ocx "
        ".chm .otf .ttf .bin .chm "
        ".264 .3g2 .3gp .asf .asx .h264 .m2t .mt2s .m4v .mod .mts .mpg .ogv .swf .vob .wmv .m4a .m4b .m4p .midi "
        ".ogg .pmc .uax .wav .wma .3ga .aac .aiff .asf .cda .flac .emf .ico .icon .jpeg .jpg .png .gif .pdf .tif "
        ".tiff .svg .swf .wmf .bmp .avi .mpeg .mp2 .mp4 .mp3 .wav .mkv .fla .flv .psd .img .doc .rtf .xls .swf ");
}

// Resource identifiers of frmMain, shared by its code and by the .rc that embeds Image1's picture.
#pragma once

#define IDR_IMAGE1 201

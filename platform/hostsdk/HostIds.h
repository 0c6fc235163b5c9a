/* Identifiers, handles and enumerations shared by every part of the host plug-in interface.
 *
 * Plain C so that the module and any host can include it. Type and tag ids are four ASCII
 * characters packed big-endian into 32 bits (the first character in the most significant
 * byte), so that 'FACE' reads the same on every machine. Handles are opaque to the module:
 * it compares and sorts them by value and never dereferences them. */
#ifndef VEMRO_HOSTSDK_HOSTIDS_H
#define VEMRO_HOSTSDK_HOSTIDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEMRO_HOST_ID(a, b, c, d)                                                                  \
    ((uint32_t)(((uint32_t)(unsigned char)(a) << 24) | ((uint32_t)(unsigned char)(b) << 16) |      \
                ((uint32_t)(unsigned char)(c) << 8) | (uint32_t)(unsigned char)(d)))

typedef uint32_t LWID;

/* Polygon types. */
#define LWPOLTYPE_FACE VEMRO_HOST_ID('F', 'A', 'C', 'E')
#define LWPOLTYPE_CURV VEMRO_HOST_ID('C', 'U', 'R', 'V')
#define LWPOLTYPE_PTCH VEMRO_HOST_ID('P', 'T', 'C', 'H')
#define LWPOLTYPE_CUR2 VEMRO_HOST_ID('C', 'U', 'R', '2')
#define LWPOLTYPE_WSUR VEMRO_HOST_ID('W', 'S', 'U', 'R')
#define LWPOLTYPE_SHP3 VEMRO_HOST_ID('S', 'H', 'P', '3')
#define LWPOLTYPE_WCUR VEMRO_HOST_ID('W', 'C', 'U', 'R')
#define LWPOLTYPE_WDIM VEMRO_HOST_ID('W', 'D', 'I', 'M')

/* Polygon tags. A text longer than 255 characters is stored under a chain: piece k under the
 * chain id plus k. */
#define LWPTAG_NURB VEMRO_HOST_ID('N', 'U', 'R', 'B')
#define LWPTAG_NKNT VEMRO_HOST_ID('N', 'K', 'N', 'T')
#define LWPTAG_NWGT VEMRO_HOST_ID('N', 'W', 'G', 'T')
#define LWPTAG_NURB_CHAIN 0x574E0000u
#define LWPTAG_NKNT_CHAIN 0x574B0000u
#define LWPTAG_NWGT_CHAIN 0x57570000u
#define LWPTAG_CHCK VEMRO_HOST_ID('C', 'H', 'C', 'K')
#define LWPTAG_COLR VEMRO_HOST_ID('C', 'O', 'L', 'R')
#define LWPTAG_SDIR VEMRO_HOST_ID('S', 'D', 'I', 'R')
#define LWPTAG_PART VEMRO_HOST_ID('P', 'A', 'R', 'T')
#define LWPTAG_SLIB VEMRO_HOST_ID('S', 'L', 'I', 'B')
#define LWPTAG_SCOR VEMRO_HOST_ID('S', 'C', 'O', 'R')
#define LWPTAG_SCOT VEMRO_HOST_ID('S', 'C', 'O', 'T')
#define LWPTAG_UNIT VEMRO_HOST_ID('U', 'N', 'I', 'T')
#define LWPTAG_WARE VEMRO_HOST_ID('W', 'A', 'R', 'E')
#define LWPTAG_WVOL VEMRO_HOST_ID('W', 'V', 'O', 'L')

/* Vertex-map types. */
#define LWVMAP_TXUV VEMRO_HOST_ID('T', 'X', 'U', 'V')
#define LWVMAP_WGHT VEMRO_HOST_ID('W', 'G', 'H', 'T')

/* Opaque handles of the host's mesh items and surfaces. */
typedef struct st_GCoreVertex st_GCoreVertex;
typedef struct st_GCorePolygon st_GCorePolygon;
typedef st_GCoreVertex* LWPntID;
typedef st_GCorePolygon* LWPolID;
typedef struct st_LWSurface* LWSurfaceID;

/* Layer selectors handed to the counts and scans of the mesh-edit operation. */
enum e_EltOpLayer {
    OPLYR_PRIMARY = 0, /* the first foreground layer */
    OPLYR_FG = 1,      /* every foreground layer */
    OPLYR_BG = 2,      /* every background layer */
    OPLYR_SELECT = 3,  /* foreground and background layers */
    OPLYR_ALL = 4      /* every layer of the object */
};

/* Count modes of the point and polygon counts. */
enum e_EDCountMode { EDCOUNT_ALL = 0, EDCOUNT_SELECT = 1, EDCOUNT_UNSELECT = 2 };

/* Point and polygon flags as the scans and info records report them. */
#define EDDF_SELECT 1

/* Results of mesh-edit calls; EDERR_NONE is success. */
enum e_EDError {
    EDERR_NONE = 0,
    EDERR_NOMEMORY = 1,
    EDERR_BADLAYER = 2,
    EDERR_BADSURF = 3,
    EDERR_USERABORT = 4,
    EDERR_BADARGS = 5,
    EDERR_NOTACTIVE = 6
};
typedef int EDError;

#ifdef __cplusplus
}
#endif

#endif

/* Identifiers, handles and enumerations shared by every part of the host plug-in interface.
 *
 * Plain C so that the module and any host can include it. Type and tag ids are four ASCII
 * characters packed big-endian into 32 bits (the first character in the most significant
 * byte), so that 'FACE' reads the same on every machine. Handles are opaque to the module:
 * it compares and sorts them by value and never dereferences them.
 *
 * The numeric values the module passes or tests are fixed (layer sets 0 to 4, flag bit 0 for
 * selected, result 0 for success); the order and values of the other entries are this
 * stand-in's own. */
#ifndef VEMRO_HOSTSDK_HOSTIDS_H
#define VEMRO_HOSTSDK_HOSTIDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEMRO_HOST_ID(a, b, c, d)                                                                  \
    ((uint32_t)(((uint32_t)(unsigned char)(a) << 24) | ((uint32_t)(unsigned char)(b) << 16) |      \
                ((uint32_t)(unsigned char)(c) << 8) | (uint32_t)(unsigned char)(d)))

typedef uint32_t HostId;

/* Polygon types. */
#define VH_TYPE_FACE VEMRO_HOST_ID('F', 'A', 'C', 'E')
#define VH_TYPE_CURV VEMRO_HOST_ID('C', 'U', 'R', 'V')
#define VH_TYPE_PTCH VEMRO_HOST_ID('P', 'T', 'C', 'H')
#define VH_TYPE_CUR2 VEMRO_HOST_ID('C', 'U', 'R', '2')
#define VH_TYPE_WSUR VEMRO_HOST_ID('W', 'S', 'U', 'R')
#define VH_TYPE_SHP3 VEMRO_HOST_ID('S', 'H', 'P', '3')
#define VH_TYPE_WCUR VEMRO_HOST_ID('W', 'C', 'U', 'R')
#define VH_TYPE_WDIM VEMRO_HOST_ID('W', 'D', 'I', 'M')

/* Polygon tags. A text longer than 255 characters is stored under a chain: piece k under the
 * chain id plus k. */
#define VH_TAG_NURB VEMRO_HOST_ID('N', 'U', 'R', 'B')
#define VH_TAG_NKNT VEMRO_HOST_ID('N', 'K', 'N', 'T')
#define VH_TAG_NWGT VEMRO_HOST_ID('N', 'W', 'G', 'T')
#define VH_TAG_NURB_CHAIN 0x574E0000u
#define VH_TAG_NKNT_CHAIN 0x574B0000u
#define VH_TAG_NWGT_CHAIN 0x57570000u
#define VH_TAG_CHCK VEMRO_HOST_ID('C', 'H', 'C', 'K')
#define VH_TAG_COLR VEMRO_HOST_ID('C', 'O', 'L', 'R')
#define VH_TAG_SDIR VEMRO_HOST_ID('S', 'D', 'I', 'R')
#define VH_TAG_PART VEMRO_HOST_ID('P', 'A', 'R', 'T')
#define VH_TAG_SLIB VEMRO_HOST_ID('S', 'L', 'I', 'B')
#define VH_TAG_SCOR VEMRO_HOST_ID('S', 'C', 'O', 'R')
#define VH_TAG_SCOT VEMRO_HOST_ID('S', 'C', 'O', 'T')
#define VH_TAG_UNIT VEMRO_HOST_ID('U', 'N', 'I', 'T')
#define VH_TAG_WARE VEMRO_HOST_ID('W', 'A', 'R', 'E')
#define VH_TAG_WVOL VEMRO_HOST_ID('W', 'V', 'O', 'L')

/* Vertex-map types. */
#define VH_VMAP_TXUV VEMRO_HOST_ID('T', 'X', 'U', 'V')
#define VH_VMAP_WGHT VEMRO_HOST_ID('W', 'G', 'H', 'T')

/* Opaque handles of the host's mesh items and surfaces. */
typedef struct st_GCoreVertex st_GCoreVertex;
typedef struct st_GCorePolygon st_GCorePolygon;
typedef st_GCoreVertex* HostPointId;
typedef st_GCorePolygon* HostPolygonId;
typedef struct st_HostSurface* HostSurfaceId;

/* Layer sets: the selectors of the mesh-edit operation's counts and scans, and of the state
 * query's layer list (which knows the first four). */
enum e_HostLayerSet {
    VH_LAYERS_PRIMARY = 0,    /* the first foreground layer */
    VH_LAYERS_FOREGROUND = 1, /* every foreground layer */
    VH_LAYERS_BACKGROUND = 2, /* every background layer */
    VH_LAYERS_SELECTED = 3,   /* foreground and background layers */
    VH_LAYERS_ALL = 4         /* every layer of the object */
};

/* Count modes of the point and polygon counts. */
enum e_HostCountMode { VH_COUNT_ALL = 0, VH_COUNT_SELECTED = 1, VH_COUNT_UNSELECTED = 2 };

/* Point and polygon flags as the scans and info records report them. */
#define VH_FLAG_SELECTED 1

/* Results of mesh-edit calls; VH_OK is success. */
enum e_HostResult {
    VH_OK = 0,
    VH_ERR_NO_EDIT = 1,  /* the operation has ended */
    VH_ERR_ARGUMENT = 2, /* a handle, name or value the host cannot use */
    VH_ERR_LAYER = 3,
    VH_ERR_SURFACE = 4,
    VH_ERR_NO_MEMORY = 5,
    VH_ERR_CANCELLED = 6 /* the user stopped the operation */
};
typedef int HostResult;

#ifdef __cplusplus
}
#endif

#endif

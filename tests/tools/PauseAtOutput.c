/* Preloaded into the renderer by tests that must change the world while an
   output is being written: it pauses the program at its first write into a
   hidden file directly in a given folder (an output under its temporary
   name) and waits there until the test has moved or removed the folder or
   the file, and says go.  Nothing else changes: every write, that one
   included, goes to the system as the program made it.

     KESTRUNE_PAUSE_FOLDER   the folder, as the system names it (a real path)
     KESTRUNE_PAUSE_REACHED  a named pipe: one byte is written into it on pausing
     KESTRUNE_PAUSE_RESUME   a named pipe: one byte is read from it before going on
*/
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef ssize_t (*WriteFunction) (int, const void*, size_t);

static int paused;

static WriteFunction systemWrite (void)
{
    static WriteFunction next;

    if (next == NULL)
        next = (WriteFunction) dlsym (RTLD_NEXT, "write");

    return next;
}

/* Whether the descriptor is a regular file whose name starts with a dot,
   directly in the folder. */
static int isHiddenFileIn (int descriptor, const char* folder)
{
    char link[64], path[PATH_MAX];
    struct stat status;
    const size_t folderLength = strlen (folder);

    snprintf (link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink (link, path, sizeof path - 1);

    if (length <= 0 || fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
        return 0;

    path[length] = 0;
    return strncmp (path, folder, folderLength) == 0 && path[folderLength] == '/' && path[folderLength + 1] == '.'
        && strchr (path + folderLength + 1, '/') == NULL;
}

static void waitForTheTest (void)
{
    const char* reached = getenv ("KESTRUNE_PAUSE_REACHED");
    const char* resume = getenv ("KESTRUNE_PAUSE_RESUME");
    char byte = 1;

    if (reached == NULL || resume == NULL)
        return;

    const int toldEnd = open (reached, O_WRONLY | O_CLOEXEC);

    if (toldEnd >= 0)
    {
        systemWrite() (toldEnd, &byte, 1);
        close (toldEnd);
    }

    const int goEnd = open (resume, O_RDONLY | O_CLOEXEC);

    if (goEnd >= 0)
    {
        while (read (goEnd, &byte, 1) < 0)
            ;

        close (goEnd);
    }
}

ssize_t write (int descriptor, const void* data, size_t size)
{
    const char* folder = getenv ("KESTRUNE_PAUSE_FOLDER");

    if (! paused && folder != NULL && isHiddenFileIn (descriptor, folder))
    {
        paused = 1;
        waitForTheTest();
    }

    return systemWrite() (descriptor, data, size);
}

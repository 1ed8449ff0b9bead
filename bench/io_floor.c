/* The floor of the benchmarks: the same files written or read with bare
 * system calls and nothing else, timed in the same run as the programs.
 *
 *   io_floor write SRC DST   reads every regular file of SRC into memory,
 *                            then times only recreating each of them in the
 *                            empty folder DST with open, write and close
 *   io_floor read DIR        times opening, reading and closing every
 *                            regular file of DIR
 *
 * Prints the seconds measured alone on one line. */
#define _POSIX_C_SOURCE 200809L
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct file {
    char *name;
    char *data;
    size_t size;
};

static double seconds_now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void die(const char *what, const char *path) {
    fprintf(stderr, "io_floor: %s %s\n", what, path);
    exit(1);
}

/* The regular files of `folder`, names only. */
static struct file *list_files(const char *folder, size_t *count) {
    DIR *dir = opendir(folder);
    if (dir == NULL) die("cannot open the folder", folder);
    size_t capacity = 16384, n = 0;
    struct file *files = malloc(capacity * sizeof *files);
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        char path[4096];
        struct stat status;
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (n == capacity) files = realloc(files, (capacity *= 2) * sizeof *files);
        files[n].name = strdup(entry->d_name);
        files[n].size = (size_t)status.st_size;
        files[n].data = NULL;
        ++n;
    }
    closedir(dir);
    *count = n;
    return files;
}

int main(int argc, char **argv) {
    if (argc == 4 && strcmp(argv[1], "write") == 0) {
        size_t n;
        struct file *files = list_files(argv[2], &n);
        for (size_t i = 0; i < n; ++i) {
            char path[4096];
            snprintf(path, sizeof path, "%s/%s", argv[2], files[i].name);
            int fd = open(path, O_RDONLY);
            files[i].data = malloc(files[i].size + 1);
            if (fd < 0 || read(fd, files[i].data, files[i].size) != (ssize_t)files[i].size) die("cannot read", path);
            close(fd);
        }
        const double start = seconds_now();
        for (size_t i = 0; i < n; ++i) {
            char path[4096];
            snprintf(path, sizeof path, "%s/%s", argv[3], files[i].name);
            int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || write(fd, files[i].data, files[i].size) != (ssize_t)files[i].size) die("cannot write", path);
            close(fd);
        }
        printf("%.4f\n", seconds_now() - start);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "read") == 0) {
        size_t n;
        struct file *files = list_files(argv[2], &n);
        char *buffer = malloc(1 << 20);
        const double start = seconds_now();
        for (size_t i = 0; i < n; ++i) {
            char path[4096];
            snprintf(path, sizeof path, "%s/%s", argv[2], files[i].name);
            int fd = open(path, O_RDONLY);
            if (fd < 0) die("cannot open", path);
            while (read(fd, buffer, 1 << 20) > 0) {
            }
            close(fd);
        }
        printf("%.4f\n", seconds_now() - start);
        return 0;
    }
    fprintf(stderr, "usage: io_floor write SRC DST | io_floor read DIR\n");
    return 2;
}

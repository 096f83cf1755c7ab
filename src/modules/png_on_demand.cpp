// libpng's functions that the screens' PNG files take (the headless shots), taken from the
// system's libpng16.so.16 the first time a picture is written or read, so that a run that saves
// no shot starts without libpng and zlib. Linked into the program alone; the tests link libpng.
#include <png.h>

#include "modules/module.h"

// Each looks its function up once, on its first call.
#define MARVANE_PNG(name)                                      \
  static auto* const call = reinterpret_cast<decltype(&name)>( \
      marvane::library_function("libpng16.so.16", "libpng: PNG pictures", #name))

extern "C" {

png_structp png_create_write_struct(png_const_charp user_png_ver, png_voidp error_ptr,
                                    png_error_ptr error_fn, png_error_ptr warn_fn) {
  MARVANE_PNG(png_create_write_struct);
  return call(user_png_ver, error_ptr, error_fn, warn_fn);
}

png_infop png_create_info_struct(png_const_structrp png_ptr) {
  MARVANE_PNG(png_create_info_struct);
  return call(png_ptr);
}

jmp_buf* png_set_longjmp_fn(png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size) {
  MARVANE_PNG(png_set_longjmp_fn);
  return call(png_ptr, longjmp_fn, jmp_buf_size);
}

void png_init_io(png_structrp png_ptr, png_FILE_p fp) {
  MARVANE_PNG(png_init_io);
  call(png_ptr, fp);
}

void png_set_IHDR(png_const_structrp png_ptr, png_inforp info_ptr, png_uint_32 width,
                  png_uint_32 height, int bit_depth, int color_type, int interlace_method,
                  int compression_method, int filter_method) {
  MARVANE_PNG(png_set_IHDR);
  call(png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method,
       compression_method, filter_method);
}

void png_write_info(png_structrp png_ptr, png_const_inforp info_ptr) {
  MARVANE_PNG(png_write_info);
  call(png_ptr, info_ptr);
}

void png_write_row(png_structrp png_ptr, png_const_bytep row) {
  MARVANE_PNG(png_write_row);
  call(png_ptr, row);
}

void png_write_end(png_structrp png_ptr, png_inforp info_ptr) {
  MARVANE_PNG(png_write_end);
  call(png_ptr, info_ptr);
}

void png_destroy_write_struct(png_structpp png_ptr_ptr, png_infopp info_ptr_ptr) {
  MARVANE_PNG(png_destroy_write_struct);
  call(png_ptr_ptr, info_ptr_ptr);
}

int png_image_begin_read_from_file(png_imagep image, const char* file_name) {
  MARVANE_PNG(png_image_begin_read_from_file);
  return call(image, file_name);
}

int png_image_finish_read(png_imagep image, png_const_colorp background, void* buffer,
                          png_int_32 row_stride, void* colormap) {
  MARVANE_PNG(png_image_finish_read);
  return call(image, background, buffer, row_stride, colormap);
}

void png_image_free(png_imagep image) {
  MARVANE_PNG(png_image_free);
  call(image);
}

}  // extern "C"

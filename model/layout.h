#pragma once
/// A model's drawing made fit for a picture: generated models, whose states all
/// sit at (0, 0), are laid out; drawings spread far apart are brought closer;
/// the size of the XFig drawing is kept printable.

class vorn_tpen_fichier;

namespace walkforge {

/// State diameters between the two closest states of a laid out or rescaled drawing.
inline constexpr double picture_spacing = 4.0;

/// Prepares `model`'s drawing for a picture. States all at (0, 0) are laid out:
/// up to twelve on a circle, more on a square grid, `picture_spacing` diameters
/// apart, every transition straight with its label halfway, a loop above its
/// state. Otherwise states whose nearest pair is more than `picture_spacing`
/// diameters apart are brought closer, points and labels with them. Last, an
/// initial transition without points gets one on the left of its state.
void lay_out_for_picture(vorn_tpen_fichier& model);

/// The XFig magnification (at most 1, at least 1e-6) that keeps the drawing of
/// `model` within 40 inches on its long side.
double xfig_magnification(const vorn_tpen_fichier& model);

} // namespace walkforge

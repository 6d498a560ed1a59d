"""Imports every family of drawings, so that each registers its ids."""
from . import controls, engine, flight, icons, navigation, radios  # noqa: F401
